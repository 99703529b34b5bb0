#include "ui/HexFileDrop.h"

#include <QMimeData>
#include <QUrl>

namespace varnok {

std::optional<QString> droppedHexFile(const QMimeData& data) {
    const QList<QUrl> urls = data.urls();
    if (urls.size() != 1 || !urls.front().isLocalFile()) {
        return std::nullopt;
    }
    const QString path = urls.front().toLocalFile();
    if (!path.endsWith(QLatin1String(".hex"), Qt::CaseInsensitive)) {
        return std::nullopt;
    }
    return path;
}

}  // namespace varnok
