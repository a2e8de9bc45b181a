/*
 * Puts the roots and the findings into one context and hands it to the rules in turn, so findings
 * come out in rule order, after those about bad roots.
 */
#include "tools/contentcheck/Checker.h"

#include "tools/contentcheck/Rules.h"

namespace contentcheck {

Result check(const Options& options) {
    std::vector<std::filesystem::path> roots;
    std::vector<Finding> rootFindings;
    for (const std::string& r : options.roots) {
        // With an error_code, is_directory answers false for a path it cannot look at instead of
        // throwing.
        std::error_code ec;
        if (!std::filesystem::is_directory(r, ec)) {
            rootFindings.push_back({r, -1, "", "asset root is not a folder"});
        }
        roots.emplace_back(r);
    }
    Context ctx{AssetTree(roots)};
    ctx.findings = std::move(rootFindings);
    // frames, NPC rows and dialog numbers first: the chapter rules look them up
    checkSheets(ctx);
    checkNpcTable(ctx);
    checkDialogues(ctx);
    checkHeroTable(ctx);
    checkLevels(ctx);
    checkSummaries(ctx);
    checkFirstTalking(ctx);
    checkFrenchSpacing(ctx);
    checkTerms(ctx, options.terms);
    checkParticles(ctx);
    checkRegistry(ctx, options.registry);
    return {std::move(ctx.findings), ctx.files};
}

} // namespace contentcheck
