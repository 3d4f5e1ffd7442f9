#pragma once

#include "shared/desktop/app_theme.h"
#include "shared/pdf/pdf_blocks.h"
#include "shared/pdf/pdf_document_model.h"

namespace sorvik::pdf {

namespace colors {
inline const QColor grey = theme::grey500;
inline const QColor darkGrey = theme::grey700;
inline const QColor lightGrey = theme::grey300;
} // namespace colors

// "Created with Sorvik ERP", small and grey, 10 pt below the body; null when
// the settings turn the footer off.
BlockPtr documentFooter(const PrintSettings &settings);

// A label at the left and a value at the right of one line.
BlockPtr labelValueRow(
    const QString &label, const TextStyle &labelStyle, const QString &value, const TextStyle &valueStyle);

// A label in a fixed-width column, then the value.
BlockPtr fixedLabelLine(const QString &label, qreal labelWidth, const QString &value, const TextStyle &style);

TextStyle style(qreal size, bool bold = false, QColor color = Qt::black, Qt::Alignment align = Qt::AlignLeft);

} // namespace sorvik::pdf
