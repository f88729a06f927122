// Keeps an object library valid while its folders are still empty.
