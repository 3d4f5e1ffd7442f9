#pragma once

#include "features/dashboard/dashboard_figures.h"

#include <QFrame>
#include <QList>
#include <QPointF>
#include <QStringList>

class QChartView;
class QLineSeries;

namespace sorvik {

// The dark "SALES OVERVIEW (₹)" card: one point per day with sales, the
// left axis in nice steps (dashboard_texts::chartScale), the days below as
// DD/MM, a dot on every point and a green fill under the line.
class DashboardSalesChart : public QFrame
{
    Q_OBJECT
public:
    explicit DashboardSalesChart(const QList<SalesDay> &days, Money totalSales, QWidget *parent = nullptr);

    // What is plotted, for checks: the points, the left labels from the
    // bottom up, the bottom labels by position.
    QList<QPointF> points() const { return m_points; }
    QStringList leftLabels() const { return m_leftLabels; }
    QStringList bottomLabels() const { return m_bottomLabels; }

    static QString tooltipText(Money amount); // "₹1234.50"

private:
    QList<QPointF> m_points;
    QStringList m_leftLabels;
    QStringList m_bottomLabels;
};

} // namespace sorvik
