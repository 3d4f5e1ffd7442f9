#pragma once

#include <QWidget>

class QStackedWidget;

namespace sorvik {

// The catalogue of every report, by category; a tap opens the report. Staff
// without the reports view see "Access Denied", asked again at each show.
class ReportsScreen : public QWidget
{
    Q_OBJECT
public:
    explicit ReportsScreen(QWidget *parent = nullptr);

    // Pushes what the name opens (its own screen or the viewer).
    void openReport(const QString &name);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildBar();
    QWidget *buildCatalogue();
    void applyAccess();

    QStackedWidget *m_pages = nullptr;
    QWidget *m_content = nullptr;
};

} // namespace sorvik

using sorvik::ReportsScreen;
