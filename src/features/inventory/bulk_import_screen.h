#pragma once

#include "features/inventory/bulk_import_rows_model.h"
#include "features/inventory/item_import_save.h"
#include "shared/desktop/snack_bar.h"

#include <QCoro/QCoroTask>
#include <QWidget>

class QCheckBox;
class QLabel;
class QListView;
class QPushButton;

namespace sorvik {

// "Bulk Import Products": picks a spreadsheet, previews one card per product
// row, lets the user correct or remove rows and choose the fields to take
// over, then saves each product with its batch. Closes with true after an
// import run.
class BulkImportScreen : public QWidget
{
    Q_OBJECT
public:
    explicit BulkImportScreen(QWidget *parent = nullptr);

    QCoro::Task<void> pickAndParseExcel();
    QCoro::Task<void> previewAndEditRow(int index);
    QCoro::Task<void> importRows();

    BulkImportRowsModel &rowsModel() { return m_rows; }
    inventory::ItemImportOptions options() const;

Q_SIGNALS:
    // Every message shown to the user, as shown.
    void notified(const QString &text);

private:
    void buildAccessDenied();
    void buildContent();
    QWidget *buildAppBar(const QString &titleText);
    QWidget *buildOptionsPanel();
    void refresh();
    void setCompactHeader(bool compact);
    void notify(const QString &text, SnackKind kind);

    BulkImportRowsModel m_rows;
    bool m_parsing = false;
    bool m_importing = false;
    bool m_compact = false;
    QString m_fileName;
    QStringList m_unusedHeaderNames;

    QLabel *m_helpText = nullptr;
    QPushButton *m_fileButton = nullptr;
    QWidget *m_fileLine = nullptr;
    class ElidedLabel *m_fileNameLabel = nullptr;
    QLabel *m_validBadge = nullptr;
    QLabel *m_unusedHeaders = nullptr;
    QWidget *m_optionsPanel = nullptr;
    QList<QCheckBox *> m_optionBoxes;
    QLabel *m_previewTitle = nullptr;
    QListView *m_preview = nullptr;
    QWidget *m_emptyState = nullptr;
    QWidget *m_importBar = nullptr;
    QPushButton *m_importButton = nullptr;
};

} // namespace sorvik

namespace sorvik {

// Opens the screen; true when it closed after an import run.
QCoro::Task<bool> openBulkImport();

} // namespace sorvik
