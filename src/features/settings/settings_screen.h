#pragma once

#include "features/settings/settings_state.h"

#include <QCoro/QCoroTask>
#include <QMap>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QStackedWidget;
class QTabBar;
class QToolButton;

namespace sorvik {

// The company's profile and its six settings rows on seven tabs, loaded when
// the screen opens and written back by "Save All". The Company tab also
// uploads the logo, changes the sign-in e-mail and resets the workspace.
class SettingsScreen : public QWidget
{
    Q_OBJECT
public:
    explicit SettingsScreen(QWidget *parent = nullptr);

    bool isLoading() const { return m_isLoading; }
    bool isUploadingLogo() const { return m_isUploadingLogo; }
    const settings::SettingsState &state() const { return *m_state; }
    int currentTab() const;

    QCoro::Task<void> loadAllSettings();
    QCoro::Task<void> saveAllSettings();
    QCoro::Task<void> pickAndUploadLogo();
    QCoro::Task<void> confirmAndResetWorkspace();
    QCoro::Task<void> askToChangeEmail();
    void showComingSoonMessage();

signals:
    // The company's data changed under the main window (a new logo, a reset).
    void companyDataChanged();

private:
    void buildAccessDenied();
    void buildFrame();
    void setLoading(bool loading);
    void rebuildPages();
    void showLogo();

    QWidget *buildCompanyTab();
    QWidget *buildBillTab();
    QWidget *buildPurchaseTab();
    QWidget *buildSalesTab();
    QWidget *buildTaxTab();
    QWidget *buildPrintTab();
    QWidget *buildDashboardTab();
    QWidget *buildComingSoonOverlay(QWidget *page);

    // Editors bound to one setting of the state.
    QWidget *flagField(const QString &table, const QString &column, const QString &title,
        const QString &subtitle, std::function<void(bool)> then = {});
    QWidget *textSetting(const QString &table, const QString &column, const QString &label,
        const QString &hint, int lines = 1);
    QWidget *numberSetting(
        const QString &table, const QString &column, const QString &label, const QString &hint);
    QWidget *choiceSetting(const QString &table, const QString &column, const QString &label);
    QWidget *profileField(QString settings::CompanyProfile::*member, const QString &label,
        const QString &hint, const QString &objectName, int lines = 1);
    QWidget *accountSection();
    QWidget *dangerZone();
    QWidget *logoRow();

    std::shared_ptr<settings::SettingsState> m_state;
    bool m_canEdit = false;
    bool m_isLoading = false;
    // "table.column" -> the reader's message for a number box whose text is
    // no number; Save All refuses while one is left.
    QMap<QString, QString> m_numberProblems;
    bool m_isUploadingLogo = false;
    QString m_pickedLogoFile; // the file of the last successful upload

    QTabBar *m_tabs = nullptr;
    QStackedWidget *m_body = nullptr; // spinner or pages
    QStackedWidget *m_pages = nullptr; // the seven tab pages
    QToolButton *m_saveButton = nullptr;
    QLabel *m_busyMark = nullptr;
    QToolButton *m_logoSquare = nullptr;
    QToolButton *m_chooseLogo = nullptr;
    QWidget *m_logoBadge = nullptr; // the pencil on the square's corner
    QWidget *m_logoCover = nullptr; // the spinner over it while uploading
};

} // namespace sorvik

using sorvik::SettingsScreen;
