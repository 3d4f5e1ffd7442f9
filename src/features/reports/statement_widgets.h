#pragma once

#include <QFrame>

class QLabel;

// The pieces the profit and loss and balance sheet pages are drawn from.
namespace sorvik::reports {

// A section's title: its icon in a tinted square, the title in capitals.
QWidget *sectionTitle(const QString &title, const QString &icon, const char *tone);

// A white rounded row: the label on the left, the figure on the right. The
// figure's label is named `figureName` and given `tone` ("profit", "loss",
// "cost" or none) as its state.
class FigureRow : public QFrame
{
public:
    FigureRow(const QString &label, const QString &figureName, const char *role = "statementRow",
        QWidget *parent = nullptr);
    void setFigure(const QString &text, const char *tone = nullptr);
    QLabel *figure() const { return m_figure; }

private:
    QLabel *m_figure = nullptr;
};

} // namespace sorvik::reports
