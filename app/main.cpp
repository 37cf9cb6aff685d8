/*
 * Process entry point; ZorvClientMain's return value becomes the exit code.
 */
#include "ZorvClientMain.h"

int main(int argc, char** argv)
{
    return ZorvClientMain(argc, argv);
}
