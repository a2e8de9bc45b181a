// The phone's native entry point: the system loads the game's library and calls JNI_OnLoad, which
// creates the one application object. The platform glue then drives it through stage::Application.
#ifdef __ANDROID__

#include "game/app/GameApplication.h"

#include <android/log.h>
#include <jni.h>

extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM*, void*) {
    __android_log_print(ANDROID_LOG_DEBUG, "main", "brindlewick native entry");
    // Lives for the whole process; stage::Application::getInstance() hands it to the glue.
    static GameApplication* application = new GameApplication;
    (void)application;
    return JNI_VERSION_1_6;
}

#endif
