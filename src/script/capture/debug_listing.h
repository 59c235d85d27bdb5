#pragma once

#include <string>

class Controller;

/// What the model holds of a controller and its arrays, for a developer's eyes. It only looks like XML.
std::string debugListing(const Controller& controller);
