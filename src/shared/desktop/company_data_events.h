#pragma once

#include <QObject>

namespace sorvik {

// Told when a screen changed what the main window shows of the company (its
// logo, its figures after a reset), so the main window reads it again at
// once instead of at the next start. One for the program.
class CompanyDataEvents : public QObject
{
    Q_OBJECT
public:
    static CompanyDataEvents &instance();

Q_SIGNALS:
    void changed();
};

} // namespace sorvik

using sorvik::CompanyDataEvents;
