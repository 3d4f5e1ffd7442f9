#pragma once

#include "core/records/item.h"

#include <QList>
#include <QListView>
#include <QString>

#include <functional>

class QStandardItemModel;

namespace sorvik::documents {

// How a note's item sheet lists the catalogue.
struct CatalogueResultsKind
{
    QString listName; // the list's object name
    int height = 200;
    bool fixedHeight = false; // else at most `height`
    std::function<QString(const records::Item &)> detailText; // the line under the name
    QString noneRow; // a greyed row when nothing matches; empty: none
};

// The catalogue's items whose name or SKU holds the search, in any case:
// each row the item's name over the kind's line, roomy enough to tap; a
// click on one chooses it. A row's text is the name, a line break and the
// kind's line.
class CatalogueResults : public QListView
{
    Q_OBJECT
public:
    CatalogueResults(CatalogueResultsKind kind, QList<records::Item> catalogue, QWidget *parent = nullptr);

    // Shows the items matching `text` (all when empty); how many match.
    int search(const QString &text);

Q_SIGNALS:
    void chosen(const records::Item &item);

private:
    CatalogueResultsKind m_kind;
    QList<records::Item> m_catalogue;
    QStandardItemModel *m_matches = nullptr;
};

} // namespace sorvik::documents
