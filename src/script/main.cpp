#include "script/entry_point.h"

int main(int argc, char** argv)
{
    return runScriptingTool(argc, argv);
}
