// Linked with every object of every library of the build (see CMakeLists.txt): the link
// fails when two of them define the same name with external linkage, where a normal link
// would quietly take whichever archive came first. Running it proves nothing more.
int main() {
    return 0;
}
