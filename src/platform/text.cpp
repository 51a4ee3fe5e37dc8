/*
 * Converts texts between the code's CR LF line ends and the plain line breaks that widgets use.
 */
#include "platform/text.h"

#include "platform/conversions.h"

namespace lootmaker {

QString to_display(const std::string& text) {
    return QString::fromStdString(crlf_line_ends(text, "\n"));
}

std::string from_display(const QString& text) {
    QString code = text;
    // CR LF goes first, so its CR is not turned into a second break.
    code.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    code.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    code.replace(QChar(0x2029), QLatin1Char('\n'));
    code.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    return code.toStdString();
}

}  // namespace lootmaker
