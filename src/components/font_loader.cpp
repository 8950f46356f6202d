/*
 * Registers every file under the kit's font resource prefix with the application font database and
 * collects the family names they provide.
 */
#include "font_loader.h"

#include "components_log.h"

#include <QDirIterator>
#include <QFontDatabase>

namespace ovra::ui {

QStringList loadBundledFonts()
{
    // Everything under this prefix is a font the kit ships (see the resources in CMakeLists.txt).
    QStringList families;
    // Walks subdirectories too; only files are visited.
    QDirIterator it(QStringLiteral(":/ovra/fonts"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const int id = QFontDatabase::addApplicationFont(path);
        if (id < 0) {
            qCWarning(lcComponents) << "could not load bundled font" << path;
            continue;
        }
        // A file may provide several families, and several files one family; each name is kept
        // once, in first-seen order.
        for (const QString& family : QFontDatabase::applicationFontFamilies(id)) {
            if (!families.contains(family))
                families.append(family);
        }
    }
    // An empty result is warned about but still returned.
    if (families.isEmpty())
        qCWarning(lcComponents) << "no bundled fonts found; glyphs will render as boxes";
    return families;
}

} // namespace ovra::ui
