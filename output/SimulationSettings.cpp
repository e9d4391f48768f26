#include "output/SimulationSettings.h"

#include "util/ProfileSettings.h"

#include <algorithm>

using namespace dz::util;

namespace {

QString Section()
{
    return QString::fromLatin1(SimulationSettings::kSection);
}

} // namespace

void SimulationSettings::Load()
{
    const QString s = Section();
    textureIndex = GetProfileIntValue(s, QStringLiteral("DefaultMaterialIndex"), textureIndex);
    useInlayColour = GetProfileIntValue(s, QStringLiteral("UseInlayColour"), useInlayColour ? 1 : 0) != 0;
    inlayColour = static_cast<std::uint32_t>(
                      GetProfileIntValue(s, QStringLiteral("InlayColour"), static_cast<int>(inlayColour)))
                  & 0xFFFFFFu;
    LoadAnimation();
}

void SimulationSettings::LoadAnimation()
{
    const QString s = Section();
    animate = GetProfileIntValue(s, QStringLiteral("AnimateSimulation"), animate ? 1 : 0) != 0;
    drawTool = GetProfileIntValue(s, QStringLiteral("DrawTool"), drawTool ? 1 : 0) != 0;
}

void SimulationSettings::Save() const
{
    const QString s = Section();
    WriteProfileIntValue(s, QStringLiteral("DefaultMaterialIndex"), textureIndex);
    WriteProfileIntValue(s, QStringLiteral("UseInlayColour"), useInlayColour ? 1 : 0);
    WriteProfileIntValue(s, QStringLiteral("InlayColour"), static_cast<int>(inlayColour));
    WriteProfileIntValue(s, QStringLiteral("AnimateSimulation"), animate ? 1 : 0);
    WriteProfileIntValue(s, QStringLiteral("DrawTool"), drawTool ? 1 : 0);
}

void SimulationSettings::SetQuality(int q)
{
    quality = q;
    WriteProfileIntValue(Section(), QStringLiteral("SimulationQuality"), q);
}

void SimulationSettings::LoadQuality()
{
    quality = std::clamp(GetProfileIntValue(Section(), QStringLiteral("SimulationQuality"), quality), 0, 2);
}

std::uint32_t SimulationSettings::InlayRgb() const
{
    return dz::output::SwapRedBlue(inlayColour);
}

SimulationSettings& dz::output::TheSimulationSettings()
{
    static SimulationSettings settings;
    return settings;
}

std::uint32_t dz::output::SwapRedBlue(std::uint32_t colour)
{
    return ((colour & 0xFFu) << 16) | (colour & 0xFF00u) | ((colour >> 16) & 0xFFu);
}
