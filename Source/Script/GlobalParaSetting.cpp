#include "Script/GlobalParaSetting.h"

GlobalParaSetting& GlobalParaSetting::instance()
{
    // Deliberately never destroyed: a driver thread may still read it while statics go.
    static GlobalParaSetting* const setting = new GlobalParaSetting();
    return *setting;
}
