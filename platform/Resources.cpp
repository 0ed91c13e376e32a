// The program's own artwork, compiled into the platform library.
#include <QtGlobal>

void InitZulenResources()
{
    Q_INIT_RESOURCE(zulen);
}
