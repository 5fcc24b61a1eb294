// The field and method tables of GameManager, one part per feature file, so each feature
// registers the names its scenes and scripts use next to the code behind them.
#pragma once
#include "engine/TypeRegistry.h"

namespace puka {
class GameManager;
}  // namespace puka

namespace puka::gamemanager {

void describeRunController(TypeBuilder<GameManager>& t);  // GameManager.cpp
void describeSkills(TypeBuilder<GameManager>& t);         // GameManagerSkills.cpp
void describeRewards(TypeBuilder<GameManager>& t);        // GameManagerRewards.cpp
void describeTutorial(TypeBuilder<GameManager>& t);       // GameManagerTutorial.cpp

}  // namespace puka::gamemanager
