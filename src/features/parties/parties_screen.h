#pragma once

#include "backend/query.h"
#include "backend/realtime.h"
#include "features/parties/party_rows_model.h"
#include "features/parties/party_undo_window.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <chrono>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QListView;
class QStackedWidget;
class QTabWidget;
class QToolButton;

namespace sorvik {

// "Parties Management": the company's customers and suppliers in two tabs with
// a search, each party's options (ledger, edit, delete with undo) and the form
// for a new party. It follows the table through the realtime channel
// "parties_list_live_<company>".
class PartiesScreen : public QWidget
{
    Q_OBJECT
public:
    explicit PartiesScreen(QWidget *parent = nullptr);
    ~PartiesScreen() override;

    // How long "Undo Delete" stays offered after a delete (6 s).
    void setUndoWindow(std::chrono::milliseconds window);

    const backend::Records &loadedParties() const { return m_loaded; }
    bool isLoading() const { return m_loading; }
    const std::optional<backend::Record> &rememberedParty() const { return m_undo.remembered(); }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class TestPartiesScreen;

    // One tab: a spinner, the empty text or the list of party cards.
    struct TabView
    {
        QStackedWidget *pages = nullptr;
        QLabel *emptyText = nullptr;
        QListView *list = nullptr;
        parties::PartyRowsModel *rows = nullptr;
    };

    QCoro::Task<void> fetchParties();
    void subscribeRealtime();
    void runSearch(const QString &query);
    void buildPartyListView(bool isCustomer);
    QCoro::Task<void> showPartyOptions(backend::Record party);
    QCoro::Task<bool> deleteParty(backend::Record party);
    QCoro::Task<void> undoDelete();
    QCoro::Task<void> showPartySheet(std::optional<backend::Record> existingParty = std::nullopt);

    void setLoading(bool loading);
    TabView buildTab(const QString &objectName);
    void onCardTapped(const QModelIndex &index);

    backend::Records m_loaded;
    backend::Records m_shown;
    bool m_loading = true;
    int m_fetchGeneration = 0; // the newest fetchParties() asked
    QString m_searchText;
    parties::PartyUndoWindow m_undo;
    bool m_undoRunning = false;
    std::shared_ptr<backend::Channel> m_channel;

    QWidget *m_content = nullptr;
    QLineEdit *m_searchField = nullptr;
    QToolButton *m_undoButton = nullptr;
    QTabWidget *m_tabs = nullptr;
    TabView m_customers;
    TabView m_suppliers;
    QPushButton *m_addButton = nullptr;
};

} // namespace sorvik
