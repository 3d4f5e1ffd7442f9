#pragma once

#include "features/dashboard/dashboard_figures.h"
#include "features/dashboard/dashboard_funds.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>

namespace sorvik {

// The dashboard's data for one main window: the chosen period, the company's
// dashboard settings and the figures of the last complete load. Loads read
// every figure from the backend, one request after another; failures go to
// the debug log and never reach the user.
class DashboardDataLoader : public QObject
{
    Q_OBJECT
public:
    explicit DashboardDataLoader(QObject *parent = nullptr);

    // The clock that periods and near expiry are measured from (tests fix it).
    void setClock(std::function<QDateTime()> now);
    void setFundsReader(FundsBalancesReader reader);

    // Reads every figure for the current company; nothing without one.
    QCoro::Task<void> fetchDashboardData();
    // The company's dashboard_settings row applied to the state; the stored
    // default period is taken once per company.
    QCoro::Task<void> loadDashboardSettings();
    // The chosen period's bounds from the clock.
    PeriodBounds getDateRange() const;
    // Choosing a period: it becomes the chosen one and the figures are read
    // again. An empty choice is ignored.
    QCoro::Task<void> choosePeriod(QString period);

    QStringList periodPresets() const;
    const QString &chosenPeriod() const { return m_chosenPeriod; }
    bool isLoading() const { return m_runningLoads > 0; }
    const DashboardSettings &settings() const { return m_settings; }
    const DashboardFigures &figures() const { return m_figures; }
    const std::optional<QString> &companyLogo() const { return m_companyLogo; }
    const std::optional<QString> &settingsCompany() const { return m_settingsCompany; }
    bool defaultPeriodConsidered() const { return m_defaultPeriodConsidered; }

signals:
    void loadingChanged(bool loading);
    void figuresChanged();
    void periodChanged(const QString &period);
    void companyLogoChanged();

private:
    QDateTime now() const;
    void setRunningLoads(int count);

    std::function<QDateTime()> m_now;
    FundsBalancesReader m_fundsReader;

    QString m_chosenPeriod = QStringLiteral("This Month");
    DashboardSettings m_settings;
    std::optional<QString> m_settingsCompany;
    bool m_defaultPeriodConsidered = false;
    DashboardFigures m_figures;
    std::optional<QString> m_companyLogo;
    int m_runningLoads = 0;
    quint64 m_loadGeneration = 0;
};

} // namespace sorvik
