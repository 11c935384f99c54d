/*
 * Keeps two process-wide lists, dialog templates and icons, and turns a template's measurements
 * into pixels. Registration objects add pointers into their caller's array when built and take
 * them out when destroyed, so an array must outlive its registration. Lookups by id walk these
 * lists. For layout, a face and point size give a font, the font's metrics give base units, and
 * those scale dialog units to pixels.
 */
#include "DialogTemplate.h"

#include "DialogControls.h"
#include "WindowInternal.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QString>

#include <algorithm>
#include <vector>

namespace {

// A function-local static exists from its first use, so a registration object that runs during
// another file's static initialisation still finds a constructed list.
std::vector<const DialogTemplate*>& Registered()
{
    static std::vector<const DialogTemplate*> templates;
    return templates;
}

// Rounds to nearest with halves away from zero, in 64 bits so the product cannot overflow: 7 * 6 /
// 4 gives 11 and -7 * 6 / 4 gives -11.
int MulDivRound(int value, int numerator, int denominator)
{
    const long long product = static_cast<long long>(value) * numerator;
    const long long half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator
                                         : -((-product + half) / denominator));
}

}  // namespace

DialogTemplateRegistration::DialogTemplateRegistration(const DialogTemplate* templates, int count)
    : m_templates(templates), m_count(templates ? count : 0)
{
    for (int i = 0; i < m_count; ++i) Registered().push_back(&m_templates[i]);
}

DialogTemplateRegistration::~DialogTemplateRegistration()
{
    auto& all = Registered();
    for (int i = 0; i < m_count; ++i) {
        // Removes one entry per element, so an array registered twice stays listed until both
        // registrations are gone.
        for (auto it = all.begin(); it != all.end(); ++it) {
            if (*it == &m_templates[i]) {
                all.erase(it);
                break;
            }
        }
    }
}

const DialogTemplate* FindDialogTemplate(int id)
{
    const auto& all = Registered();
    // Searched from the end, so the latest registration of an id hides earlier ones.
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if ((*it)->id == id) return *it;
    return nullptr;
}

std::vector<const DialogTemplate*> RegisteredDialogTemplates() { return Registered(); }

QFont DialogFont(const char* face, int points)
{
    QFont font(FontFamilyForFace(QString::fromUtf8(face && *face ? face : kDefaultDialogFace)));
    const int size = points > 0 ? points : 9;
    // Points are 1/72 inch; adding 36 rounds to nearest. 10 points give (960 + 36) / 72 = 13
    // pixels.
    font.setPixelSize(std::max(1, (size * 96 + 36) / 72));
    return font;
}

DialogBaseUnits DialogBaseUnitsOf(const char* face, int points)
{
    const QFontMetrics metrics(DialogFont(face, points));
    // The 52 letters' width over 26 is twice the average, which is then halved with rounding: 340
    // gives 13, then 14 / 2 = 7.
    const int letters =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return DialogBaseUnits{std::max(1, (letters / 26 + 1) / 2), std::max(1, metrics.height())};
}

DialogBaseUnits DialogBaseUnitsOf(const DialogTemplate& tmpl)
{
    return DialogBaseUnitsOf(tmpl.fontFace, tmpl.fontPoints);
}

RECT DialogUnitsToPixels(const RECT& units, DialogBaseUnits base)
{
    // Each field is scaled on its own, x in quarters and y in eighths of the base unit. With a
    // base of 7 by 15, left 10 becomes 18 and top 10 becomes 19.
    return RECT{MulDivRound(units.left, base.x, 4), MulDivRound(units.top, base.y, 8),
                MulDivRound(units.right, base.x, 4), MulDivRound(units.bottom, base.y, 8)};
}

namespace {

std::vector<const IconResource*>& Icons()
{
    static std::vector<const IconResource*> icons;
    return icons;
}

}  // namespace

IconRegistration::IconRegistration(const IconResource* icons, int count)
    : m_icons(icons), m_count(icons ? count : 0)
{
    for (int i = 0; i < m_count; ++i) Icons().push_back(&m_icons[i]);
}

IconRegistration::~IconRegistration()
{
    auto& all = Icons();
    for (int i = 0; i < m_count; ++i) {
        for (auto it = all.begin(); it != all.end(); ++it) {
            if (*it == &m_icons[i]) {
                all.erase(it);
                break;
            }
        }
    }
}

// The handle is the registered resource's own address, so there is nothing to free.
HICON LoadIconResource(int id)
{
    const auto& all = Icons();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if ((*it)->id == id) return reinterpret_cast<HICON>(const_cast<IconResource*>(*it));
    return nullptr;
}

const IconResource* IconResourceOf(HICON icon)
{
    // Only handles of icons still registered are read.
    for (const IconResource* r : Icons())
        if (reinterpret_cast<HICON>(const_cast<IconResource*>(r)) == icon) return r;
    return nullptr;
}

QImage ImageOfIcon(const IconResource* icon)
{
    if (!icon || !icon->argb || icon->width <= 0 || icon->height <= 0) return QImage();
    // This QImage only borrows the icon's pixels; copy() gives the result its own, so it may
    // outlive the registration.
    return QImage(reinterpret_cast<const uchar*>(icon->argb), icon->width, icon->height,
                  icon->width * 4, QImage::Format_ARGB32)
        .copy();
}
