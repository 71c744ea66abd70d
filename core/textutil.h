#pragma once
#include <QString>
#include <QStringList>

namespace kv {

// How GetTextBetween looks for its markers.
enum class CompareMode {
    Binary = 0, // letter for letter
    Text = 1,   // without regard to letter case
};

// Looks for startMarker at or after the 1-based position start, then for
// endMarker after it. On success sets result to the text between them (the
// markers excluded) and returns true; otherwise returns false with result
// empty. A start position below 1 counts as 1.
bool GetTextBetween(int start, const QString &text, QString &result, const QString &startMarker,
                    const QString &endMarker, CompareMode mode);

// The text with every line end written as CR LF: a lone LF or a lone CR
// becomes CR LF, CR LF stays, and a CR that ends the text stays alone (its LF
// may come with the next piece of a reply).
QString NormalizeLineEnds(const QString &text);

// The lines of a text: CR LF, a lone CR and a lone LF each end a line. A
// text that ends in a line end gives an empty last line.
QStringList splitLines(const QString &text);

// The lines of a program's output as a terminal leaves them: a carriage
// return starts its line over (progress counters do this), so the text
// before it gives way to the text after it. Blank lines are left out.
QStringList shownLines(const QString &output);

} // namespace kv
