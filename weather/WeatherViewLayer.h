// The weather manager on the main chart view: the hooks through which the
// manager reaches the view and the chart manager (display parameters,
// redraw, the palette reload, centre and own ship), and the
// view's weather layer, drawn on the view's drawing thread from the
// manager's published overlay snapshot at 1:500 000 and smaller scales.
#pragma once

#include <array>
#include <atomic>
#include <memory>

#include "platform/zeza/WeatherTopic.h"
#include "weather/WeatherManager2.h"

namespace kovren {

class MapView;
class MapManager;

// The weather layer's frames start at this scale denominator.
inline constexpr double kWeatherLayerMinScale = 500000;

// Hooks over the main view and its chart manager (null: no topics).
WeatherHooks WeatherHooksForView(MapView* view, MapManager* chartManager);

// Sets the view's weatherLayerHook to draw the manager's layer in the
// topic's colours of the palette `palette` holds (0 day, 1 dusk, 2 night);
// the manager outlives the hook (ClearWeatherLayer first). Both replace
// the view's hook: call them before the view's drawing thread starts or
// after it stopped (the main window does), or while it draws no frame.
void InstallWeatherLayer(MapView* view, const WeatherManager2* manager,
                         std::shared_ptr<const zeza::weather::WeatherTopicColours> colours,
                         std::shared_ptr<const std::atomic<int>> palette);
void ClearWeatherLayer(MapView* view);

}  // namespace kovren
