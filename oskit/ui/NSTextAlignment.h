/*
 * Names the alignments and line-break modes that PangoTextLayout translates into Pango settings.
 */
#pragma once

namespace oskit::ui {

enum class NSTextAlignment { left, center, right, justified, natural };

enum class NSLineBreakMode { byWordWrapping, byCharWrapping, byClipping, byTruncatingHead, byTruncatingTail,
                             byTruncatingMiddle };

}  // namespace oskit::ui
