// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/PerformerPage.h"

#include "disc/DiscFiles.h"

#include <QFileInfo>

namespace tb {

// Returns on the first name whose part before the last dot is "index" in any letter case and that
// has an extension. So "index" alone and "index.old.htm" (whose part is "index.old") are skipped,
// but "INDEX.Htm" matches.
PerformerPage FindPerformerPage(const QString& folder) {
    for (const QString& name : ListFolder(folder, ListKind::Files)) {
        const QFileInfo info(name);
        if (info.completeBaseName().compare(QLatin1String("index"), Qt::CaseInsensitive) != 0) continue;
        if (info.suffix().isEmpty()) continue;
        // The first "index.*" decides; one of a type the tab cannot show means no page.
        const QString ext = info.suffix().toUpper();
        const QString path = JoinPath(folder, name);
        if (ext == QLatin1String("HTM") || ext == QLatin1String("HTML")) return {PerformerPage::Kind::Html, path};
        if (ext == QLatin1String("TXT") || ext == QLatin1String("RTF")) return {PerformerPage::Kind::Text, path};
        return {};
    }
    return {};
}

void NavigationHistory::Clear() {
    entries_.clear();
    position_ = -1;
}

void NavigationHistory::Record(const QUrl& url) {
    // An address already in the list only moves the position to it and nothing is dropped. With A,
    // B, C at position 0, recording B leaves all three at position 1.
    const qsizetype known = entries_.indexOf(url);
    if (known >= 0) {
        position_ = int(known);
        return;
    }
    // A new address while the position is not on the last entry cuts the entries after it. With A,
    // B, C at position 0, recording D leaves A, D at position 1.
    if (position_ >= 0 && position_ < entries_.size() - 1) entries_.resize(position_ + 1);
    entries_.append(url);
    position_ = int(entries_.size() - 1);
}

NavigationVerdict JudgeNavigation(const QUrl& target, const DiscRoot& disc) {
    const QString scheme = target.scheme().toLower();
    // The scheme is compared in lower case, so "HTTP:" and "MailTo:" also go to the browser. Apart
    // from about:blank, every other address is decided by DiscRoot::ContainsUrl alone.
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto"))
        return NavigationVerdict::OpenOutside;
    if (scheme == QLatin1String("about") && target.path() == QLatin1String("blank")) return NavigationVerdict::Allow;
    return disc.ContainsUrl(target) ? NavigationVerdict::Allow : NavigationVerdict::Refuse;
}

bool MayLoadResource(const QUrl& url, const DiscRoot& disc) {
    const QString scheme = url.scheme().toLower();
    // data: and blob: content belongs to the page itself and is let through without asking the
    // disc.
    if (scheme == QLatin1String("data") || scheme == QLatin1String("blob")) return true;
    return disc.ContainsUrl(url);
}

}  // namespace tb
