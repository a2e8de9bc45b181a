#include "game/chapter/MainGame.h"
#include "game/chapter/MainGameAssets.h"
#include "stage/render/ShaderProgram.h"
#include "stage/scene/Sprite.h"

#include <string>

// Fog, light and colour effects come with their own issue; the grey memory look is needed by the
// set-up already.
void MainGame::signCreate() {}

void MainGame::fogCreate() {}

void MainGame::changeColor() {}

void MainGame::restoreColor() {}

void MainGame::sprAddGray(stage::Sprite* sprite) {
    if (!sprite)
        return;
    auto program = stage::ShaderProgram::createWithFilenames(std::string(mainGameAssets::grayVertexShader),
                                                             std::string(mainGameAssets::grayFragmentShader));
    if (!program)
        return;
    program->link();
    sprite->setShaderProgram(program);
}
