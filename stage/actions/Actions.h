#pragma once

// Every action in one include, for scene code that uses many of them.

#include "stage/actions/Action.h"
#include "stage/actions/ActionManager.h"
#include "stage/actions/Animate.h"
#include "stage/actions/Blink.h"
#include "stage/actions/CompositeActions.h"
#include "stage/actions/DelayTime.h"
#include "stage/actions/EaseActions.h"
#include "stage/actions/FadeActions.h"
#include "stage/actions/InstantActions.h"
#include "stage/actions/MoveActions.h"
#include "stage/actions/ProgressFromTo.h"
#include "stage/actions/RotateActions.h"
#include "stage/actions/ScaleActions.h"
#include "stage/actions/TintTo.h"
