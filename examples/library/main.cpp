// list-controllers: the controllers of this machine.

#include "list_controllers.h"

int main()
{
    listControllers();
    return 0;
}
