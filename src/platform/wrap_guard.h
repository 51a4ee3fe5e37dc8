#pragma once

class QPlainTextEdit;

namespace lootmaker {

// Qt lays out a run of text without a break opportunity in time that grows with the square of
// its length when it wraps at word boundaries: a pasted 5 MB line would hang the window for
// minutes. The box wraps at words (and inside a word too long for a line) until it holds a run
// of this many characters without a blank, and anywhere from then on.
inline constexpr int long_unbroken_run = 10000;

void keep_wrapping_fast(QPlainTextEdit* box);

}  // namespace lootmaker
