/*
 * Reads a firmware image's text from the Qt resources by its number.
 */
#include "firmware/EmbeddedImages.h"

#include <QFile>

namespace nvx {

std::string EmbeddedImageText(int number)
{
    // Image 2 is read from ":/firmware/image2.hex".
    QFile file(QStringLiteral(":/firmware/image%1.hex").arg(number));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

} // namespace nvx
