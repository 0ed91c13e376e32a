/*
 * Builds the program's one face from a fallback list of families, sized in pixels instead of
 * points, and installs it as the application's default font.
 */
#include "platform/ProgramFont.h"

#include <QApplication>

namespace platform {

namespace {

constexpr int BodyPoints = 8;
constexpr int BodyPixels = 11;

} // namespace

QFont ProgramFont(int points)
{
    QFont face;
    face.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"), QStringLiteral("Arial"),
                      QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans")});
    face.setStyleHint(QFont::SansSerif);
    // Rounds to the nearest pixel: 8 points give (88+4)/8 = 11 and 10 points give (110+4)/8 = 14.
    face.setPixelSize((points * BodyPixels + BodyPoints / 2) / BodyPoints);
    return face;
}

void UseProgramFont()
{
    QApplication::setFont(ProgramFont());
}

} // namespace platform
