#pragma once

#include "features/auth/company_selection_logic.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <chrono>
#include <optional>

class QLabel;
class QStackedLayout;
class QTabWidget;
class QVBoxLayout;

namespace sorvik {

class CompanySelectionCard;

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
    QList<CompanySelectionCard *> cards() const;

    // Reloads both lists; with autoSelect, opens the remembered company.
    QCoro::Task<void> fetchCompanies(bool autoSelect = false);

signals:
    // The lists are on screen (loading ended without a selection).
    void listsShown();

private:
    void initialize();
    QCoro::Task<void> selectCompany(CompanyChoice choice);
    QWidget *buildCompanyCard(const records::CompanySummary &company, bool shared);
    QCoro::Task<void> showAddCompanyModal();
    QCoro::Task<void> renameCompany(QString companyId, QString displayName);
    QCoro::Task<void> deleteCompany(QString companyId, QString displayName);
    QCoro::Task<void> signOut();

    void setLoading(bool loading);
    void setAutoSelecting(bool autoSelecting);
    void updateBusyView();
    void rebuildLists();
    void fillPage(
        QVBoxLayout *page, const records::CompanySummaries &companies, bool shared, const QString &emptyText);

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
    QVBoxLayout *m_ownPage = nullptr;
    QVBoxLayout *m_sharedPage = nullptr;
};

} // namespace sorvik

using sorvik::CompanySelectionScreen;
