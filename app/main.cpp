// Program entry of both editions.
#include "app/untMain.h"

int main(int argc, char **argv)
{
    return RunApplication(argc, argv);
}
