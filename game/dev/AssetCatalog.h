#pragma once

#include <string>
#include <utility>
#include <vector>

/// Every (kind, name) the game uses, gathered from the modules' tables in a fixed order, for
/// `brindlewick --list-assets` and the content checker. A name used by two modules appears once.
/// It sees every floor's table, so it lives on the top floor: the game itself never needs the list.
std::vector<std::pair<std::string, std::string>> assetNames();
