#pragma once

#include <QString>

#include <QCoro/QCoroTask>

class QLabel;
class QPushButton;
class QToolButton;
class QWidget;

// Small pieces the sales list, the invoice detail and the credit-note
// screens share.
namespace sorvik::sales {

// A white bar: optional back button, a title with an optional subtitle.
QWidget *makeSalesTitleBar(
    const QString &title, const QString &subtitle, QToolButton **back, QLabel **titleLabel = nullptr);
// The desktop stand-in for pulling a list down: a refresh button at the
// right of the title bar, also run by F5.
QToolButton *addRefreshAction(QWidget *titleBar);
// A rounded white card.
QWidget *makeSalesCard(QWidget *parent = nullptr);
// A small grey capitalised heading ("INVOICES", "ITEMS").
QLabel *makeSectionLabel(const QString &text);
// A filled button in the given colour.
QPushButton *makeFilledButton(const QString &text, const QColor &color, const QString &objectName);
// A turning spinner that fills the body while something loads.
QWidget *makeLoadingSpinner(const QString &objectName);

// Asks "Cancel" / "Delete" (red) in a modal dialog; true only for "Delete".
QCoro::Task<bool> confirmDelete(QString title, QString text);

} // namespace sorvik::sales
