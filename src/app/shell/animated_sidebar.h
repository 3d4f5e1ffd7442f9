#pragma once

#include "app/shell/sidebar_entries.h"

#include <QColor>
#include <QCoro/QCoroTask>
#include <QWidget>

class QGraphicsOpacityEffect;
class QHBoxLayout;
class QPushButton;
class QVariantAnimation;

namespace sorvik {

// Holds one element of the sidebar and moves it with its slot's share of
// the entrance animation (fade, and a slide from the left).
class SidebarAnimatedSlot : public QWidget
{
public:
    SidebarAnimatedSlot(int slot, QWidget *element, bool slides, QWidget *parent = nullptr);

    int slot() const { return m_slot; }
    void setProgress(double t);
    // Drops the opacity effect once the run is over.
    void finish();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();

    int m_slot;
    QWidget *m_element;
    bool m_slides;
    double m_offset = 0.0;
    QGraphicsOpacityEffect *m_opacity = nullptr;
};

// The navigation panel of the main window: a header with the company's logo
// or initial, its name and the user's role; the entries the permission test
// allows under "MAIN", "RETURNS" and "TOOLS"; and the footer "Switch Company",
// "Switch User", "Logout". Built anew for each layout or drawer opening, and
// plays its 560 ms entrance once.
class AnimatedSidebar : public QWidget
{
    Q_OBJECT
public:
    AnimatedSidebar(const QString &logoAddress, const QString &title, QWidget *parent = nullptr);

    // The accent green of the active entry.
    static QColor accent();

    // The shown entry (not heading) with this label, or null.
    QPushButton *entryButton(const QString &label) const;
    QStringList entryLabels() const;
    QPushButton *footerButton(const QString &label) const;
    QPushButton *settingsButton() const { return m_settings; }
    // The company logo read with the dashboard figures; an empty or
    // unreadable address shows the title's first letter. A logo in the
    // server's storage is fetched in the background and shown when it came.
    void setLogoAddress(const QString &logoAddress);
    // True while the header shows the letter avatar (no logo).
    bool showsInitial() const;
    QString initial() const { return m_initial; }
    bool isAnimating() const;

signals:
    void entryActivated(sorvik::SidebarTarget target);
    void switchCompanyRequested();
    void switchUserRequested();
    void logoutRequested();

private:
    QWidget *buildHeader(const QString &logoAddress, const QString &title);
    QWidget *makeAvatar(const QString &logoAddress, QWidget *parent);
    QWidget *makeLogoAvatar(const QPixmap &logo, QWidget *parent);
    // Reads a logo kept in the server's storage, then shows it.
    QCoro::Task<> fetchStoredLogo(QString address);
    void replaceAvatar(QWidget *avatar);
    QWidget *item(const SidebarSlot &slot, bool isActive);
    QWidget *sectionLabel(const QString &label);
    QPushButton *footerTile(const QString &label, const QColor &colour);

    QList<SidebarAnimatedSlot *> m_slots;
    QList<QPushButton *> m_entries;
    QList<QPushButton *> m_footer;
    QPushButton *m_settings = nullptr;
    QWidget *m_avatarImage = nullptr;
    QWidget *m_avatar = nullptr;
    QHBoxLayout *m_headerLayout = nullptr;
    QString m_title;
    QString m_initial;
    QString m_logoAddress; // the one shown or on its way
    QVariantAnimation *m_ctrl = nullptr;
};

} // namespace sorvik
