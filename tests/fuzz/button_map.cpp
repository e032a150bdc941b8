// Button maps as the input manager reads them (from the settings file's records and the settings
// store's "pad_assign" texts): the text's shape, and for each layer the remapped pad built from it
// over a small pad, updated with every control of the source set. A map naming controls the source
// lacks still builds a pad whose state holds every control its descriptor announces.
#include "vorta/game/input/manager/ButtonMap.h"
#include "vorta/hid/remap/FakeDevices.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
using namespace vorta;

// Reads every control the descriptor announces, so a state shorter than its descriptor shows.
float Touch(const hid::Hid& device)
{
    const hid::HidDescriptor* d = device.GetDescriptor();
    const hid::HidState* s = device.GetState();
    if (d == nullptr || s == nullptr)
        std::abort();
    float sum = 0.0f;
    for (std::uint32_t i = 0; i < (d->buttons + 31u) / 32u; ++i)
        sum += static_cast<float>(s->buttons[i] & 1u);
    for (std::uint32_t i = 0; i < d->analogs; ++i)
        sum += s->analogs[i];
    for (std::uint32_t i = 0; i < d->axes; ++i)
        sum += s->axes[i];
    for (std::uint32_t i = 0; i < d->directions; ++i)
        sum += s->directions[i];
    return sum;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The manager is handed C texts: a zero ends the map.
    const std::string map(reinterpret_cast<const char*>(data), size);
    const std::string text = map.substr(0, map.find('\0'));
    game::buttonmap::ShapeOf(text);
    std::vector<game::buttonmap::MapPair> pairs;
    if (game::buttonmap::ParsePairs(text.c_str(), pairs))
        for (const game::buttonmap::MapPair& pair : pairs)
            if (pair.layer >= game::buttonmap::kLayerCount)
                std::abort();

    RefPtr<hidtest::FakeHid> source = hidtest::MakeFake(12, 2, 4, 1, 1);
    for (std::uint32_t i = 0; i < 12; ++i)
        source->SetButton(i, i % 2 == 0);
    source->SetAnalog(1, 0.75f);
    source->SetAxis(3, -0.5f);
    source->SetDirection(0, 1.0f);
    for (std::uint32_t layer = 0; layer < game::buttonmap::kLayerCount; ++layer)
    {
        game::buttonmap::LayerBuild build;
        build.map = &text;
        build.layer = layer;
        build.axisReorder = layer == game::buttonmap::kLayerPad;
        RefPtr<hid::Hid> device = game::buttonmap::BuildLayerDevice(build, source.Get());
        if (!device)
            continue;
        device->Update();
        Touch(*device);
    }
    return 0;
}
