/*
 * Gathers the 16, 32 and 64 pixel resource images into one icon; Qt picks a size for each use.
 */
#include "platform/app_icon.h"

namespace lootmaker {

QIcon application_icon() {
    QIcon icon;
    for (const char* size : {"16", "32", "64"}) {
        icon.addFile(QStringLiteral(":/resources/icon_%1.png").arg(QLatin1String(size)));
    }
    return icon;
}

}  // namespace lootmaker
