/*
 * Turns plain message text into HTML: lines are joined with <br>, words are escaped, and each word
 * containing "/" is wrapped in <nobr>, so "open /dev/ttyUSB0" keeps the path whole.
 */
#include "app/MessageText.h"

#include <QStringList>

namespace nvx {

QString MessageHtml(const std::string& text)
{
    QStringList lines;
    for (const QString& line : QString::fromStdString(text).split('\n')) {
        QStringList words;
        for (const QString& word : line.split(' ')) {
            const QString escaped = word.toHtmlEscaped();
            words << (word.contains('/') ? "<nobr>" + escaped + "</nobr>" : escaped);
        }
        lines << words.join(' ');
    }
    return lines.join("<br>");
}

} // namespace nvx
