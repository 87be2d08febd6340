// The mirvak program.
#include "app/BriskletApp.h"

int main(int argc, char **argv)
{
    return mirvak::BriskletApp::main(argc, argv);
}
