#pragma once

#include <QListView>

class QMenu;

namespace sorvik {

class CompanyCardDelegate;
class CompanyCardsModel;

// One chooser tab's company cards. A click on a card (or Return, Enter or
// Space on the current one) asks to open it; a click on its menu mark opens
// the menu to rename or delete it.
class CompanyCardList : public QListView
{
    Q_OBJECT
public:
    explicit CompanyCardList(bool shared, QWidget *parent = nullptr);

    CompanyCardsModel *cards() const { return m_cards; }

Q_SIGNALS:
    void openRequested(int row);
    void renameRequested(const QString &companyId, const QString &displayName);
    void deleteRequested(const QString &companyId, const QString &displayName);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool onMenuMark(const QModelIndex &index, const QPoint &point) const;
    void showMenu(int row, const QPoint &at);
    void hoverMenu(const QModelIndex &index);

    CompanyCardsModel *m_cards;
    CompanyCardDelegate *m_delegate;
    QPersistentModelIndex m_pressed;
    QPersistentModelIndex m_hoveredMenu;
};

} // namespace sorvik
