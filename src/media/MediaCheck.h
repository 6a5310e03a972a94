// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Checks of the files a disc shows besides its songs, for tunebrook-disc's
// check: song texts and text pages as the text view reads them, and the
// links of HTML performer pages as the web view judges them. Each file is
// read once, within the cap of its kind.
#include "disc/DiscRoot.h"

#include <QList>
#include <QString>

namespace tb {

struct TextFile;

// What keeps a text from showing as written.
struct TextCheck {
    enum class Problem {
        None,
        Unreadable,   // not read at all (Why says why)
        Damaged,      // RTF with groups left open or nested too deep
        NotText,      // plain text with bytes that no decoding reads as text
        Cut,          // longer than the view shows: the view shows its start
    };
    Problem What = Problem::None;
    QString Why;
};
TextCheck CheckTextFile(const TextFile& file);

// What the RTF reader makes of a rich text's `bytes`: damaged, cut, or
// fine. Reads into a document (QtGui).
TextCheck CheckRichText(const QByteArray& bytes);
// CheckTextFile with another judge of rich texts (the command line's, which
// it opens from a module only when it meets one).
using RichTextChecker = TextCheck (*)(const QByteArray& bytes);
TextCheck CheckTextFile(const TextFile& file, RichTextChecker rich);

// A link of an HTML page that leads nowhere.
struct PageLink {
    enum class Problem { Missing, Outside, Refused };
    QString Target;   // as written in the page
    Problem What = Problem::Missing;
};

// The most of a page that is read for its links, and the most links judged.
inline constexpr qint64 kPageReadCap = 4 << 20;
inline constexpr int kPageMaxLinks = 4096;

// The href and src addresses of the HTML page at `page` that a click or the
// page itself cannot reach: files missing on the disc, files outside `disc`
// (after every symbolic link), and schemes the web view refuses (internet
// and mail addresses open in the browser, data: is the page's own; each
// address is judged once). `why` (optional) says why the page was not read.
QList<PageLink> CheckPageLinks(const QString& page, const DiscRoot& disc, QString* why = nullptr);

}  // namespace tb
