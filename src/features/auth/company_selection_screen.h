#pragma once

#include "features/auth/company_selection_logic.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <chrono>
#include <optional>

class QLabel;
class QStackedLayout;
class QStackedWidget;
class QTabWidget;

namespace sorvik {

class CompanyCardList;

// The workspace chooser between sign-in and the main window: own and shared
// companies, the remembered company opened by itself, and the creation,
// renaming and deletion of companies. Leads to the main window in owner mode
// or to the PIN step by replacing itself.
class CompanySelectionScreen : public QWidget
{
    Q_OBJECT
public:
    // manualSelection: the user asked for the chooser ("Switch Company"); then
    // nothing is selected by itself.
    explicit CompanySelectionScreen(bool manualSelection = false, QWidget *parent = nullptr);

    bool manualSelection() const { return m_manualSelection; }
    // The wait before the remembered company opens by itself (400 ms).
    void setAutoSelectDelay(std::chrono::milliseconds delay) { m_autoSelectDelay = delay; }

    // The waiting card is shown (loading, selecting, or waiting to select).
    bool isBusy() const { return m_loading || m_autoSelecting; }
    const CompanyLists &lists() const { return m_lists; }
    // The cards of the "My Workspaces" tab, or of "Shared With Me".
    CompanyCardList *cardList(bool shared) const;

    // Reloads both lists; with autoSelect, opens the remembered company.
    QCoro::Task<void> fetchCompanies(bool autoSelect = false);

signals:
    // The lists are on screen (loading ended without a selection).
    void listsShown();

private:
    // One tab: its cards, or the picture and text shown when it has none.
    struct TabPage
    {
        QStackedWidget *pages = nullptr;
        QLabel *emptyText = nullptr;
        CompanyCardList *list = nullptr;
    };

    void initialize();
    TabPage addTabPage(const QString &title, const QString &objectName, bool shared);
    QCoro::Task<void> selectCompany(CompanyChoice choice);
    QCoro::Task<void> showAddCompanyModal();
    QCoro::Task<void> renameCompany(QString companyId, QString displayName);
    QCoro::Task<void> deleteCompany(QString companyId, QString displayName);
    QCoro::Task<void> signOut();

    void setLoading(bool loading);
    void setAutoSelecting(bool autoSelecting);
    void updateBusyView();
    void rebuildLists();
    void fillPage(const TabPage &page, const records::CompanySummaries &companies, const QString &emptyText);

    bool m_manualSelection;
    std::chrono::milliseconds m_autoSelectDelay { 400 };
    bool m_loading = true;
    bool m_autoSelecting = false;
    CompanyLists m_lists;
    std::optional<QString> m_highlightedId;

    QStackedLayout *m_stack = nullptr;
    QWidget *m_loader = nullptr;
    QWidget *m_content = nullptr;
    QTabWidget *m_tabs = nullptr;
    QLabel *m_email = nullptr;
    TabPage m_ownPage;
    TabPage m_sharedPage;
};

} // namespace sorvik

using sorvik::CompanySelectionScreen;
