/*
 * Collects a name and a category for a new workspace and runs the insert without blocking the
 * interface. Button and Return key both start create, which marks the sheet busy, copies the input
 * into a coroutine and awaits the service. The busy flag, the disabled button and the spinner
 * change together through setCreating. When the insert ends, either the sheet closes with true or
 * it becomes usable again with its input intact, and the chooser underneath carries the error
 * message.
 */
#include "features/auth/company_management_sheet.h"

#include "backend/backend_error.h"
#include "core/error_text.h"
#include "features/auth/company_management_service.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/focus_release.h"
#include "shared/desktop/loader_parts.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/screen_guard.h"
#include "shared/desktop/snack_bar.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace sorvik {

AddWorkspaceSheet::AddWorkspaceSheet(std::optional<QString> userId, QWidget *chooser, QWidget *parent)
    : QWidget(parent)
    , m_userId(std::move(userId))
    , m_chooser(chooser)
{
    setObjectName(QStringLiteral("addWorkspaceSheet"));

    auto *title = new QLabel(QStringLiteral("Add New Workspace"), this);
    theme::setRole(title, "companyManagementSheetTitle");
    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("closeSheetButton"));
    close->setText(QStringLiteral("✕"));
    close->setAutoRaise(true);
    // Pops without a result, which sets this way of closing apart from the true delivered after an
    // insert.
    connect(close, &QToolButton::clicked, this, [this] {
        if (Navigator *navigator = Navigator::current())
            navigator->pop(this);
    });
    auto *header = new QHBoxLayout;
    header->addWidget(title, 1);
    header->addWidget(close);

    auto *nameLabel = new QLabel(QStringLiteral("Workspace / Company Name"), this);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("companyNameField"));
    m_name->setPlaceholderText(QStringLiteral("Workspace / Company Name"));
    nameLabel->setBuddy(m_name);
    connect(m_name, &QLineEdit::returnPressed, this, &AddWorkspaceSheet::create);

    auto *categoryLabel = new QLabel(QStringLiteral("Business Category"), this);
    m_category = new QComboBox(this);
    m_category->setObjectName(QStringLiteral("businessCategoryBox"));
    m_category->addItems(CompanyManagementService::businessCategories());
    // Selects the first category, so currentText has a value even if the user never opens the box.
    m_category->setCurrentIndex(0);
    categoryLabel->setBuddy(m_category);

    m_create = new QPushButton(QStringLiteral("CREATE WORKSPACE"), this);
    m_create->setObjectName(QStringLiteral("createWorkspaceButton"));
    m_create->setFixedHeight(50);
    theme::setRole(m_create, "companyManagementSheetCreate");
    // The spinner is a child of the button and sits in a layout of the button's own, centred by
    // the two stretches. It takes the place of the label, which setCreating empties while the
    // insert runs.
    m_spinner = new ArcSpinner(22, Qt::white, 900, m_create);
    m_spinner->hide();
    auto *spinnerLayout = new QHBoxLayout(m_create);
    spinnerLayout->addStretch(1);
    spinnerLayout->addWidget(m_spinner);
    spinnerLayout->addStretch(1);
    connect(m_create, &QPushButton::clicked, this, &AddWorkspaceSheet::create);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 16, 24, 24);
    layout->setSpacing(10);
    layout->addLayout(header);
    layout->addWidget(nameLabel);
    layout->addWidget(m_name);
    layout->addWidget(categoryLabel);
    layout->addWidget(m_category);
    layout->addSpacing(8);
    layout->addWidget(m_create);

    installFocusRelease(this);
}

void AddWorkspaceSheet::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Focus is requested once the show event has been dealt with. Using the field as context
    // cancels the call if the sheet is destroyed before the timer fires.
    QTimer::singleShot(0, m_name, [field = m_name] { field->setFocus(); });
}

void AddWorkspaceSheet::setCreating(bool creating)
{
    // The flag is needed besides the disabled button, because Return in the name field calls
    // create directly and does not go through the button.
    m_creating = creating;
    m_create->setEnabled(!creating);
    m_create->setText(creating ? QString() : QStringLiteral("CREATE WORKSPACE"));
    m_spinner->setVisible(creating);
}

void AddWorkspaceSheet::create()
{
    // A second start during a running insert would store the company twice. A name of spaces only
    // is dropped here, before the sheet turns busy.
    if (m_creating || m_name->text().trimmed().isEmpty())
        return;
    setCreating(true);
    // The lambda captures nothing and gets everything as parameters. Parameters are copied into
    // the coroutine frame and survive each suspension, whereas captures would live in the
    // temporary closure, which is gone once this statement ends.
    [](QPointer<AddWorkspaceSheet> self, std::optional<QString> userId, QString name,
        QString category) -> QCoro::Task<void> {
        try {
            auto creating = CompanyManagementService::createCompany(userId, name, category);
            co_await creating;
            // The user may have left either screen during the wait. The guarded pointer becomes
            // null when the sheet is destroyed, so it has to be tested again before each use after
            // the await.
            if (stillShown(self) && stillShown(self->m_chooser)) {
                if (Navigator *navigator = Navigator::current())
                    navigator->pop(self.data(), true);
                // Returns with the busy state still on, so the closing sheet accepts no further
                // insert.
                co_return;
            }
        } catch (const std::exception &error) {
            if (stillShown(self) && stillShown(self->m_chooser))
                showSnackBar(self->m_chooser, QStringLiteral("Error: ") + errorText(error));
        }
        // Reached after a failure, and also after a success when the chooser is no longer shown.
        // The fields are left as they were, so the user can try again.
        if (stillShown(self))
            self->setCreating(false);
    }(QPointer<AddWorkspaceSheet>(this), m_userId, m_name->text(), m_category->currentText());
}

} // namespace sorvik
