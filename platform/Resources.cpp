// The program's own artwork, compiled into the platform library.
#include <QtGlobal>

// Registers the resources of resources/zulen.qrc; they live in a static
// library, so nothing registers them by itself. Safe to call more than once.
void InitZulenResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(zulen);
        return true;
    }();
    (void)done;
}
