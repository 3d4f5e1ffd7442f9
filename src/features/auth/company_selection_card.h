#pragma once

#include "core/records/company_summary.h"

#include <QFrame>

class QAction;

namespace sorvik {

// One company on the chooser: its name, "Currently Open" when it is the
// highlighted company, its shared role on the "Shared With Me" tab, and a
// menu to rename or delete it where the account may. A click opens it.
class CompanySelectionCard : public QFrame
{
    Q_OBJECT
public:
    CompanySelectionCard(
        const records::CompanySummary &company, bool shared, bool highlighted, QWidget *parent = nullptr);

    QString companyId() const { return m_companyId; }
    QString displayName() const { return m_displayName; }
    bool isShared() const { return m_shared; }
    bool isHighlighted() const { return m_highlighted; }
    // Null when the card has no menu.
    QAction *renameAction() const { return m_rename; }
    QAction *deleteAction() const { return m_delete; }

signals:
    void openRequested();
    void renameRequested();
    void deleteRequested();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString m_companyId;
    QString m_displayName;
    bool m_shared;
    bool m_highlighted;
    QAction *m_rename = nullptr;
    QAction *m_delete = nullptr;
};

} // namespace sorvik
