#pragma once

namespace sorvik {

class ScreenRoutes;

// Registers the stand-ins under the routes of the screens still to come;
// a feature that brings the real screen registers it in their place.
void registerPlaceholderRoutes(ScreenRoutes &table);

} // namespace sorvik
