/*
 * Builds the navigation panel and plays its entrance. The constructor wraps each shown entry and
 * the footer in a slot widget, and one animation running from 0 to 1 drives all the slots, which
 * work out their own opacity and offset from it. Clicks leave the panel as signals; it does no
 * navigation itself. The avatar in the header is either a logo or a letter: a local logo is read
 * at once, while a stored one is fetched by a coroutine that swaps it in later, provided its
 * address is still the current one.
 */
#include "app/shell/animated_sidebar.h"

#include "app/shell/sidebar_animation.h"
#include "backend/storage_address.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/elided_label.h"
#include "shared/desktop/session/active_staff.h"
#include "shared/desktop/session/app_globals.h"
#include "shared/desktop/shown_as_written.h"
#include "shared/pdf/logo_fetcher.h"

#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace sorvik {

namespace {

const QColor kDarkSlate = theme::slate700;
const QColor kRed = theme::twRed500;
// Logo and letter share this side length, so swapping one for the other leaves the header's layout
// as it was.
constexpr int kAvatar = 48;

// The company logo, filling its square with rounded corners.
class LogoAvatar : public QWidget
{
public:
    LogoAvatar(QPixmap pixmap, QWidget *parent)
        : QWidget(parent)
        , m_pixmap(std::move(pixmap))
    {
        setFixedSize(kAvatar, kAvatar);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), 12, 12);
        painter.setClipPath(clip);
        // Scaled to cover the square, then centred, so the longer side is cut and not squeezed. A
        // 200 x 100 logo becomes 96 x 48 and is drawn at x = (48 - 96) / 2 = -24, losing 24 pixels
        // on the left and on the right.
        const QPixmap scaled
            = m_pixmap.scaled(size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        painter.drawPixmap((width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled);
    }

private:
    QPixmap m_pixmap;
};

// A logo kept on this machine (the embedded storage's file:// addresses).
QPixmap loadLocalLogo(const QString &address)
{
    if (address.isEmpty())
        return {};
    const QUrl url(address);
    QString path;
    // An address without a scheme is taken as a plain file path. Other schemes give a null pixmap,
    // as does a file that cannot be read, and makeAvatar then goes on to the stored logo or the
    // letter.
    if (url.isLocalFile())
        path = url.toLocalFile();
    else if (url.scheme().isEmpty())
        path = address;
    else
        return {};
    return QPixmap(path);
}

} // namespace

QColor AnimatedSidebar::accent()
{
    return theme::successBright;
}

// Takes the element over as its child and starts at progress 0, so the first paint already shows
// the beginning of the entrance and not the finished panel.
SidebarAnimatedSlot::SidebarAnimatedSlot(int slot, QWidget *element, bool slides, QWidget *parent)
    : QWidget(parent)
    , m_slot(slot)
    , m_element(element)
    , m_slides(slides)
{
    element->setParent(this);
    m_opacity = new QGraphicsOpacityEffect(this);
    setGraphicsEffect(m_opacity);
    setProgress(0.0);
}

void SidebarAnimatedSlot::setProgress(double t)
{
    if (m_opacity)
        m_opacity->setOpacity(SidebarAnimation::opacity(m_slot, t));
    // The offset is a fraction of the slot's width, not pixels, so it stays right when the panel
    // is resized during the run. At -0.25 a slot 200 wide puts its element at x = -50.
    m_offset = m_slides ? SidebarAnimation::offsetFraction(m_slot, t) : 0.0;
    place();
}

void SidebarAnimatedSlot::finish()
{
    setProgress(1.0);
    setGraphicsEffect(nullptr); // deletes the effect; nothing left to blend
    // setProgress tests this pointer. Left set, it would point to the deleted effect and a later
    // call would write through it.
    m_opacity = nullptr;
}

QSize SidebarAnimatedSlot::sizeHint() const
{
    return m_element->sizeHint();
}

// The zero width lets the list shrink to the panel, whatever the length of its labels; the height
// is kept so that entries are scrolled and not squashed.
QSize SidebarAnimatedSlot::minimumSizeHint() const
{
    return { 0, m_element->sizeHint().height() };
}

void SidebarAnimatedSlot::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void SidebarAnimatedSlot::place()
{
    // No layout manages the element, so its geometry is set here by hand, after every change of
    // progress or size. It keeps the slot's full size and only its x moves; what lies outside the
    // slot is clipped.
    m_element->setGeometry(qRound(m_offset * width()), 0, width(), height());
}

AnimatedSidebar::AnimatedSidebar(const QString &logoAddress, const QString &title, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("sidebar"));
    // Without this attribute a QWidget subclass does not draw a background given by a style sheet.
    setAttribute(Qt::WA_StyledBackground);
    theme::setRole(this, "sidebar");

    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("sidebarList"));
    list->setAttribute(Qt::WA_StyledBackground);
    theme::setRole(list, "sidebarList");
    auto *listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(12, 8, 12, 8);
    listLayout->setSpacing(2);
    for (const SidebarSlot &slot : SidebarEntries::table()) {
        if (!slot.shown)
            continue; // a hidden entry takes no room
        // The element has no parent yet; the slot made next adopts it. The Dashboard entry gets
        // the active mark here, and nothing in this class moves the mark to another entry later.
        QWidget *element
            = slot.heading ? sectionLabel(slot.label) : item(slot, slot.target == SidebarTarget::Dashboard);
        auto *animated = new SidebarAnimatedSlot(slot.slot, element, true, list);
        m_slots.append(animated);
        listLayout->addWidget(animated);
    }
    // Takes up the spare height, so a short list stays at the top and its entries are not spread
    // out.
    listLayout->addStretch(1);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("sidebarScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    theme::setRole(scroll, "animatedSidebarScroll");
    // The scroll area becomes the owner of the list, which was made without a parent.
    scroll->setWidget(list);

    auto *footerCard = new QFrame;
    footerCard->setObjectName(QStringLiteral("sidebarFooter"));
    theme::setRole(footerCard, "sidebarFooter");
    auto *footerLayout = new QVBoxLayout(footerCard);
    footerLayout->setContentsMargins(6, 6, 6, 6);
    footerLayout->setSpacing(0);
    QPushButton *switchCompany = footerTile(QStringLiteral("Switch Company"), kDarkSlate);
    QPushButton *switchUser = footerTile(QStringLiteral("Switch User"), kDarkSlate);
    QPushButton *logout = footerTile(QStringLiteral("Logout"), kRed);
    connect(switchCompany, &QPushButton::clicked, this, &AnimatedSidebar::switchCompanyRequested);
    connect(switchUser, &QPushButton::clicked, this, &AnimatedSidebar::switchUserRequested);
    connect(logout, &QPushButton::clicked, this, &AnimatedSidebar::logoutRequested);
    for (QPushButton *tile : { switchCompany, switchUser, logout })
        footerLayout->addWidget(tile);
    // The footer fades in with the last slot and does not slide.
    auto *footer = new SidebarAnimatedSlot(SidebarEntries::kSlotCount - 1, footerCard, false, this);
    // In the same list as the entries, the footer is driven and finished by the same animation,
    // although it stands outside the scroll area.
    m_slots.append(footer);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 12);
    layout->setSpacing(8);
    layout->addWidget(buildHeader(logoAddress, title));
    // Only the scroll area stretches: header and footer stay in view while the entries scroll
    // between them.
    layout->addWidget(scroll, 1);
    auto *footerRow = new QHBoxLayout;
    footerRow->setContentsMargins(12, 0, 12, 0);
    footerRow->addWidget(footer);
    layout->addLayout(footerRow);

    m_ctrl = new QVariantAnimation(this);
    m_ctrl->setDuration(SidebarAnimation::kDurationMs);
    m_ctrl->setStartValue(0.0);
    m_ctrl->setEndValue(1.0);
    // Every slot gets the same overall progress; the stagger between them comes from the slot
    // number each one passes to SidebarAnimation.
    connect(m_ctrl, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        for (SidebarAnimatedSlot *slot : std::as_const(m_slots))
            slot->setProgress(value.toDouble());
    });
    connect(m_ctrl, &QVariantAnimation::finished, this, [this] {
        for (SidebarAnimatedSlot *slot : std::as_const(m_slots))
            slot->finish();
    });
    m_ctrl->start();
}

QWidget *AnimatedSidebar::buildHeader(const QString &logoAddress, const QString &title)
{
    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("sidebarHeader"));

    // Must be set before makeAvatar runs, which takes the letter from m_title and not from a
    // parameter.
    m_title = title;
    m_avatar = makeAvatar(logoAddress, header);

    // A long company name ends in "…"; the tooltip holds all of it.
    auto *name = new ElidedLabel(title, header);
    name->setObjectName(QStringLiteral("sidebarTitle"));
    theme::setRole(name, "animatedSidebarName");
    auto *dot = new QLabel(QStringLiteral("●"), header);
    theme::setRole(dot, "animatedSidebarDot");
    // Signed in by PIN, the line names the staff member at the counter.
    const QString roleText = AppGlobals::activeStaffId && !ActiveStaff::name.isEmpty()
        ? ActiveStaff::name + QStringLiteral(" · ") + ActiveStaff::role
        : AppGlobals::currentUserRole.value_or(QString());
    // The text is "name · role" only when a staff id and a staff name are both set. Otherwise it
    // is the current user's role, or empty when there is none.
    auto *role = new QLabel(roleText, header);
    role->setObjectName(QStringLiteral("sidebarRole"));
    theme::setRole(role, "dashCaption");
    auto *roleRow = new QHBoxLayout;
    roleRow->setSpacing(4);
    roleRow->addWidget(dot);
    roleRow->addWidget(role, 1);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(name);
    texts->addLayout(roleRow);

    m_settings = new QPushButton(QStringLiteral("⚙"), header);
    m_settings->setObjectName(QStringLiteral("sidebarSettingsButton"));
    m_settings->setFlat(true);
    m_settings->setFixedSize(32, 32);
    m_settings->setToolTip(QStringLiteral("App Settings"));
    connect(m_settings, &QPushButton::clicked, this, [this] {
        // Does nothing unless the "App Settings" entry is shown.
        if (SidebarEntries::isShown(SidebarTarget::AppSettings))
            emit entryActivated(SidebarTarget::AppSettings);
    });

    auto *layout = new QHBoxLayout(header);
    // Kept because replaceAvatar needs this layout to put a new avatar in the old one's place.
    m_headerLayout = layout;
    layout->setContentsMargins(16, 18, 12, 6);
    layout->setSpacing(10);
    layout->addWidget(m_avatar);
    layout->addLayout(texts, 1);
    layout->addWidget(m_settings, 0, Qt::AlignTop);
    return header;
}

QWidget *AnimatedSidebar::makeAvatar(const QString &logoAddress, QWidget *parent)
{
    // Recorded before a fetch can start: fetchStoredLogo compares its own address with this one
    // after the wait, to tell whether its image is still wanted.
    m_logoAddress = logoAddress;
    const QPixmap logo = loadLocalLogo(logoAddress);
    if (!logo.isNull())
        return makeLogoAvatar(logo, parent);
    // A logo in the server's storage comes over the network: the letter
    // shows until it has arrived.
    if (backend::storedObjectOf(QUrl(logoAddress)))
        fetchStoredLogo(logoAddress);
    // Null here is what showsInitial reads as "letter shown"; makeLogoAvatar sets the pointer
    // again when a fetched logo arrives.
    m_avatarImage = nullptr;
    // The title "north shop" gives "N", and an empty title gives "A". A logo that loads at once
    // returns earlier and leaves m_initial as it was.
    m_initial = m_title.isEmpty() ? QStringLiteral("A") : m_title.left(1).toUpper();
    auto *letter = new QLabel(m_initial, parent);
    letter->setObjectName(QStringLiteral("initialAvatar"));
    letter->setAlignment(Qt::AlignCenter);
    letter->setFixedSize(kAvatar, kAvatar);
    theme::setRole(letter, "animatedSidebarLetter");
    return letter;
}

QWidget *AnimatedSidebar::makeLogoAvatar(const QPixmap &logo, QWidget *parent)
{
    auto *image = new LogoAvatar(logo, parent);
    image->setObjectName(QStringLiteral("logoAvatar"));
    m_avatarImage = image;
    return image;
}

// The address is taken by value because the coroutine can outlive the caller's string. If address
// A is set and then B, the image for A finds B in m_logoAddress and is dropped. A failed fetch,
// seen as a null image, leaves the letter in place.
QCoro::Task<> AnimatedSidebar::fetchStoredLogo(QString address)
{
    // The sidebar can be destroyed during the wait. This guard has to be tested before any member
    // is read after it.
    QPointer<AnimatedSidebar> self(this);
    const QImage image = co_await pdf::fetchLogo(address);
    // The sidebar may be gone, or showing another company's logo by now.
    if (!self || image.isNull() || m_logoAddress != address || !m_avatar || !m_headerLayout)
        co_return;
    replaceAvatar(makeLogoAvatar(QPixmap::fromImage(image), m_avatar->parentWidget()));
}

void AnimatedSidebar::replaceAvatar(QWidget *avatar)
{
    QWidget *old = m_avatar;
    m_avatar = avatar;
    // The layout hands back the old widget's item: ours to delete.
    delete m_headerLayout->replaceWidget(old, m_avatar);
    // Deleted from the event loop and not on the spot, so events still under way for the old
    // avatar can end first.
    old->deleteLater();
}

// Runs the same choice as the first build, so an empty address brings the letter back. The header
// must exist already, since the new avatar takes its parent from the old one.
void AnimatedSidebar::setLogoAddress(const QString &logoAddress)
{
    replaceAvatar(makeAvatar(logoAddress, m_avatar->parentWidget()));
}

QWidget *AnimatedSidebar::item(const SidebarSlot &slot, bool isActive)
{
    // "&" would mark a shortcut letter; the label is kept as written.
    auto *button = new QPushButton(ui::shownAsWritten(slot.label));
    button->setObjectName(QStringLiteral("sidebarEntry"));
    // The button's text may differ from the label after shownAsWritten, so the original is kept
    // here for entryButton and entryLabels to use.
    button->setProperty("label", slot.label);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(40);
    button->setProperty("active", isActive);
    theme::setRole(button, "sidebarEntry");
    auto *marker = new QLabel(isActive ? QStringLiteral("●") : QStringLiteral("›"), button);
    marker->setObjectName(isActive ? QStringLiteral("activeDot") : QStringLiteral("chevron"));
    marker->setProperty("active", isActive);
    theme::setRole(marker, "sidebarMarker");
    // The marker lies on top of the button; without this it could take the mouse events meant for
    // the button beneath.
    marker->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *markerLayout = new QHBoxLayout(button);
    markerLayout->setContentsMargins(0, 0, 12, 0);
    markerLayout->addStretch(1);
    markerLayout->addWidget(marker);
    // Copied out so that the click handler holds the value and no reference to the slot passed in.
    const SidebarTarget target = slot.target;
    connect(button, &QPushButton::clicked, this, [this, target] { emit entryActivated(target); });
    m_entries.append(button);
    return button;
}

// Headings are not added to m_entries, so the label lookups pass over them.
QWidget *AnimatedSidebar::sectionLabel(const QString &label)
{
    auto *heading = new QLabel(label);
    heading->setObjectName(QStringLiteral("sidebarHeading"));
    heading->setContentsMargins(12, 14, 0, 4);
    theme::setRole(heading, "animatedSidebarHeading");
    return heading;
}

QPushButton *AnimatedSidebar::footerTile(const QString &label, const QColor &colour)
{
    auto *tile = new QPushButton(label);
    tile->setObjectName(QStringLiteral("footerTile"));
    tile->setCursor(Qt::PointingHandCursor);
    tile->setMinimumHeight(38);
    tile->setProperty("tone", theme::cssColour(colour));
    theme::setRole(tile, "footerTile");
    // Registered here for footerButton, which compares the visible text, as these labels are set
    // unchanged.
    m_footer.append(tile);
    return tile;
}

// The match is exact and case-sensitive; if two entries had the same label, the first one built
// would be returned.
QPushButton *AnimatedSidebar::entryButton(const QString &label) const
{
    for (QPushButton *button : m_entries) {
        if (button->property("label").toString() == label)
            return button;
    }
    return nullptr;
}

QStringList AnimatedSidebar::entryLabels() const
{
    QStringList labels;
    for (QPushButton *button : m_entries)
        labels.append(button->property("label").toString());
    return labels;
}

QPushButton *AnimatedSidebar::footerButton(const QString &label) const
{
    for (QPushButton *button : m_footer) {
        if (button->text() == label)
            return button;
    }
    return nullptr;
}

bool AnimatedSidebar::showsInitial() const
{
    return m_avatarImage == nullptr;
}

// The constructor starts the run, so this holds from then until the animation ends; it is not
// started again here.
bool AnimatedSidebar::isAnimating() const
{
    return m_ctrl->state() == QAbstractAnimation::Running;
}

} // namespace sorvik
