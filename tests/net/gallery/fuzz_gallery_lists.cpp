// libFuzzer target: the users and works lists of a gallery server answer any bytes with
// their entries or an error, never a crash or a hang, and every entry they accept keeps
// the field rules (the tree and the filter then run on them).
#include "net/gallery/GalleryProtocol.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    lino::UsersList users = lino::ParseUsersList(bytes);
    const lino::WorksList works = lino::ParseWorksList(bytes);
    for (const lino::TGallary& w : works.works)
        if (w.identifier.isEmpty() || w.kind.isEmpty() || w.code.isEmpty() || w.name.isEmpty() ||
            w.identifier.startsWith(QLatin1Char('#')))
            std::abort();
    lino::SortUsers(users.users);
    (void)lino::BuildGalleryTree(users.users, works.works);
    const QString filter = lino::FilterText({true, false}, {false, true, true});
    for (const lino::TGallary& w : works.works)
        (void)lino::WorkMatchesFilter(w, filter);
    return 0;
}
