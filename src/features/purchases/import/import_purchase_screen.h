#pragma once

#include "features/purchases/import/purchase_import_reading.h"
#include "shared/desktop/snack_bar.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <stop_token>

class QLabel;
class QPushButton;
class QStackedLayout;

namespace sorvik::purchases {

// "Import Purchase Bill": turns a supplier's bill from a spreadsheet, or a
// PDF or photo read by the AI service, into the lines of a new bill, then
// gives its place to the bill editor. Writes nothing itself. A reading whose
// screen closed before it ended is dropped.
class ImportPurchaseScreen : public QWidget
{
    Q_OBJECT
public:
    explicit ImportPurchaseScreen(QWidget *parent = nullptr);
    ~ImportPurchaseScreen() override;

    bool isBusy() const { return m_busy; }
    QString statusText() const { return m_status; }

    // The three ways in, public for tests.
    QCoro::Task<void> importDocument();
    QCoro::Task<void> importFromCamera();
    QCoro::Task<void> importFromExcel();

private:
    QWidget *buildBar();
    QWidget *buildChoices();
    QWidget *buildBusyPage();
    QWidget *buildImportCard(const QString &name, const QString &title, const QString &description,
        const QString &badge, const QString &icon, bool needsAi);

    QCoro::Task<void> pickForAi(const QString &title, const QStringList &extensions);
    QCoro::Task<void> runAiExtraction(QString path, QString mimeType);
    // Lists the values that did not read; true when the user goes on
    // without their lines.
    // Whether the editor opens with the reading's rows: the rows left out
    // are listed first and the user may cancel; when none of the rows read,
    // the dialog says so and nothing opens.
    QCoro::Task<bool> keepReadableRows(PurchaseImportReading reading);
    void openPurchaseScreenWithItems(const PurchaseItemRows &rows);

    void setBusy(const QString &status, bool cancellable = false);
    void clearBusy();
    void notify(const QString &text, SnackKind kind);

    bool m_busy = false;
    QString m_status;
    QStackedLayout *m_pages = nullptr;
    QLabel *m_statusLabel = nullptr;
    QPushButton *m_cancelButton = nullptr;
    // Stops the AI request that runs, if any: Cancel, or the screen closing.
    std::stop_source m_aiStop;
};

} // namespace sorvik::purchases
