#include "script/switches.h"

bool DOTIMER = false;
bool OFFLINE = false;
bool SPLITJOIN = false;
bool HELP = false;

bool DODEBUGOUT = false;
bool DOCACHEMOD = false;
bool DOENCRYPTIONONLY = false;
bool NOWARNINGS = false;
