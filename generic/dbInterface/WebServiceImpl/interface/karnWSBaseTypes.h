// Base types shared by the services.

// Bytes written inline as base64 text. The three texts would only serve attachments, which no
// context of the program turns on.
class xsd__base64Binary
{ public:
    unsigned char *__ptr;
    int __size;
    char *id;
    char *type;
    char *options;
    struct soap *soap;
};
