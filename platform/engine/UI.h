#pragma once
// The UI model in one include: canvas and placement, graphics, pointer widgets, routing.
#include "platform/engine/Canvas.h"
#include "platform/engine/Graphic.h"
#include "platform/engine/Selectable.h"
#include "platform/engine/UiEvent.h"
#include "platform/engine/UiSystem.h"
