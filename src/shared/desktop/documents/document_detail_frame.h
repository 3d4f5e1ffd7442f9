#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QLabel;
class QListView;
class QStackedWidget;
class QStandardItemModel;
class QToolButton;

namespace sorvik {
class ElidedLabel;
}

namespace sorvik::documents {

// What one kind's detail screen is: its names, rights and where its
// actions stand.
struct DocumentDetailKind
{
    QString screenName; // the screen's object name
    const char *screenRole = nullptr; // the theme's role for the screen, if it has one
    QString permissionArea; // the staff rights it asks ("sales", "purchases")
    QString menuEditText; // the ⋮ menu's edit entry
    QString editButtonText; // the header card's edit button
    QString editButtonName;
    bool filledEditButton = false;
    bool pdfButtonInCard = false; // a "PDF" button beside the edit button
    bool pdfNeedsLines = false; // the bar's PDF waits for the lines
    QString partyName; // the party label's object name
    const char *partyRole = nullptr;
    const char *totalRole = nullptr; // none: bold in the accent colour
    bool figuresRow = false; // the totals' row under the lines
};

// One line as the detail shows it.
struct DetailLineView
{
    QString name;
    QString details;
    QString amount;
};

// The frame of a stored document's detail: the title bar with PDF and the
// ⋮ menu (edit, delete), the header card (party, total, date, edit), the
// "ITEMS" list behind a loading spinner, and the totals row. The kind's
// screen reads the document and answers the actions.
class DocumentDetailFrame : public QWidget
{
    Q_OBJECT
protected:
    DocumentDetailFrame(const DocumentDetailKind &kind, QWidget *parent);

    virtual void editRequested() = 0;
    virtual void deleteRequested() = 0;
    virtual void pdfRequested() = 0;

    void showHeader(const QString &title, const QString &party, const QString &total, const QString &date);
    // The lines, or the spinner while `loading`.
    void showLines(const QList<DetailLineView> &lines, bool loading);
    // The totals row's text; empty hides it.
    void showFigures(const QString &text);
    bool mayEdit() const { return m_mayEdit; }

private:
    DocumentDetailKind m_kind;
    bool m_mayEdit = false;
    QLabel *m_title = nullptr;
    ElidedLabel *m_party = nullptr;
    QLabel *m_total = nullptr;
    QLabel *m_date = nullptr;
    QLabel *m_figures = nullptr;
    QToolButton *m_pdf = nullptr;
    QStackedWidget *m_body = nullptr;
    QListView *m_list = nullptr;
    QStandardItemModel *m_lineRows = nullptr;
};

} // namespace sorvik::documents
