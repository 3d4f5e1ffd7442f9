/*
 * Plots the sales by day as a line over a fading area, with the total beside the title. The
 * constructor does the work in order: points from the days, the two series, the chart, the axes,
 * and last the view that shows it. A point's x is its index in the list, not its date, so days
 * without sales leave no gap. That index also links a point to its label and tooltip. The chart is
 * built once; new figures need a new widget.
 */
#include "features/dashboard/dashboard_sales_chart.h"

#include "core/number_format.h"
#include "features/dashboard/dashboard_cards.h"
#include "features/dashboard/dashboard_texts.h"
#include "shared/desktop/app_theme.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QToolTip>
#include <QVBoxLayout>

namespace sorvik {

namespace {

// QCategoryAxis refuses a label it already has; equal day texts (one day
// listed twice) get invisible zero-width spaces to stay apart.
QString distinct(const QString &label, int index)
{
    // The index is the number of spaces added: the label at 0 stays unchanged, the one at 3 gets
    // three, so equal texts still differ.
    return label + QString(index, QChar(0x200B));
}

} // namespace

QString DashboardSalesChart::tooltipText(Money amount)
{
    return fmt::rupees2(amount);
}

DashboardSalesChart::DashboardSalesChart(const QList<SalesDay> &days, Money totalSales, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("salesChart"));
    setAttribute(Qt::WA_StyledBackground);
    theme::setRole(this, "salesChart");
    setFixedHeight(210);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 10, 14, 6);
    auto *titleRow = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("SALES OVERVIEW (₹)"));
    theme::setRole(title, "dashboardSalesChartTitle");
    auto *total = new QLabel(fmt::rupees2(totalSales));
    total->setObjectName(QStringLiteral("salesChartTotal"));
    theme::setRole(total, "dashboardSalesChartTotal");
    titleRow->addWidget(title, 1);
    titleRow->addWidget(total);
    layout->addLayout(titleRow);

    // The plotted heights are drawing values; the tooltip shows the day's amount.
    for (int i = 0; i < days.size(); ++i)
        m_points.append(QPointF(i, days[i].amount.toStored()));
    // Only the drawing gets these points. The list of days stays empty, so the flat line has no
    // day labels and no tooltip.
    if (m_points.isEmpty())
        m_points = { QPointF(0, 0), QPointF(1, 0) }; // a flat line at zero

    auto *line = new QLineSeries;
    line->append(m_points);
    line->setPointsVisible(true);
    QPen pen(kDashboardAccent);
    pen.setWidth(3);
    line->setPen(pen);
    // The list is captured by value because hovering happens long after the constructor's argument
    // is gone. Rounding x picks the nearest day: 2.4 shows day 2. The bounds check covers the flat
    // line, whose points belong to no day.
    connect(line, &QLineSeries::hovered, this, [days](const QPointF &point, bool state) {
        const qsizetype index = qRound(point.x());
        if (state && index >= 0 && index < days.size())
            QToolTip::showText(QCursor::pos(), tooltipText(days[index].amount));
        else
            QToolTip::hideText();
    });

    auto *base = new QLineSeries;
    // The lower edge repeats the x values of the upper one at height zero, so the fill reaches
    // down to the axis along its whole width.
    for (const QPointF &p : std::as_const(m_points))
        base->append(p.x(), 0);
    auto *area = new QAreaSeries(line, base);
    // The area does not own its lower line, and only `line` joins the chart.
    base->setParent(area);
    // In bounding mode the gradient runs from 0 to 1 over the area's own box, so the fade fits
    // whatever height is drawn.
    QLinearGradient fill(0, 0, 0, 1);
    fill.setCoordinateMode(QGradient::ObjectBoundingMode);
    QColor top = kDashboardAccent;
    top.setAlpha(110);
    QColor bottom = kDashboardAccent;
    bottom.setAlpha(0);
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    area->setBrush(fill);
    area->setPen(Qt::NoPen);

    auto *chart = new QChart;
    chart->legend()->hide();
    chart->setBackgroundVisible(false);
    chart->setMargins(QMargins(0, 4, 18, 0)); // room for the last day label
    chart->setAnimationOptions(QChart::SeriesAnimations);
    chart->setAnimationDuration(600);
    // Series are drawn in the order added; the area goes first so that the line and its points
    // stay on top.
    chart->addSeries(area);
    chart->addSeries(line);

    const dashboard_texts::ChartScale scale = dashboard_texts::chartScale(days);
    auto *left = new QCategoryAxis;
    // Needs at least one tick, also for an empty list of days, as last() on an empty list is
    // invalid.
    left->setRange(0, scale.ticks.last());
    left->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    for (int i = 0; i < scale.ticks.size(); ++i) {
        m_leftLabels.append(scale.labels[i]);
        // QCategoryAxis drops a category whose label is already there or whose value isn't above
        // the previous one, so the ticks must ascend and their labels differ.
        left->append(scale.labels[i], scale.ticks[i]);
    }
    left->setStartValue(0);
    left->setLabelsColor(theme::slate400);
    left->setGridLineColor(theme::slate700);
    left->setLineVisible(false);
    left->setTruncateLabels(false);

    auto *bottomAxis = new QCategoryAxis;
    bottomAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    // Seven days give 0 to 6. A single day would give 0 to 0, a range without width, so the upper
    // end is at least 1.
    bottomAxis->setRange(0, std::max<qreal>(1, m_points.size() - 1));
    for (int i = 0; i < days.size(); ++i) {
        const QString label = dashboard_texts::chartDayLabel(days[i].day);
        // Kept without the zero-width spaces, which go only to the axis.
        m_bottomLabels.append(label);
        bottomAxis->append(distinct(label, i), i);
    }
    bottomAxis->setStartValue(0);
    bottomAxis->setLabelsColor(theme::slate400);
    bottomAxis->setGridLineVisible(false);
    bottomAxis->setLineVisible(false);
    bottomAxis->setTruncateLabels(false);

    // Axes and series must both belong to the chart before attachAxis can join them. Sharing the
    // same two axes keeps the area aligned with the line.
    chart->addAxis(left, Qt::AlignLeft);
    chart->addAxis(bottomAxis, Qt::AlignBottom);
    for (auto *series : { static_cast<QAbstractSeries *>(area), static_cast<QAbstractSeries *>(line) }) {
        series->attachAxis(left);
        series->attachAxis(bottomAxis);
    }

    // The view takes ownership of the chart, which already owns its added series and axes.
    auto *view = new QChartView(chart);
    view->setObjectName(QStringLiteral("salesChartView"));
    view->setRenderHint(QPainter::Antialiasing);
    theme::setRole(view, "transparent");
    view->setBackgroundBrush(Qt::NoBrush);
    layout->addWidget(view, 1);
}

} // namespace sorvik
